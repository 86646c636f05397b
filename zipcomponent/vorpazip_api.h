#pragma once
// libVorpaZip.so is built with hidden visibility: only what carries
// VORPAZIP_API (the control, its events interface, its entry and error types)
// is exported, and VORPAZIP_LOCAL keeps an exported class's private helpers in.
#define VORPAZIP_API __attribute__((visibility("default")))
#define VORPAZIP_LOCAL __attribute__((visibility("hidden")))
