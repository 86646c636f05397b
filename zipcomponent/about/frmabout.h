#pragma once
// The zip component's about box: shown modally, it closes itself after three
// seconds. A windowed host installs it with
// vbZip.SetAboutHook([] { vorpazip::ShowAboutBox(); }).

namespace vorpazip {

void ShowAboutBox();

}  // namespace vorpazip
