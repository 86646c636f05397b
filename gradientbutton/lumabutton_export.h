#pragma once
// libLumabutton.so is built with hidden visibility: only what carries this
// mark is part of its interface.
#define LUMABUTTON_EXPORT __attribute__((visibility("default")))
