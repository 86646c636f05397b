#pragma once
// Where things live on a Linux desktop.

#include <string>

namespace vorpa {

std::string HomeFolder();
// $XDG_CONFIG_HOME, or ~/.config.
std::string ConfigFolder();
// $XDG_DATA_HOME, or ~/.local/share.
std::string DataFolder();
// $XDG_CACHE_HOME, or ~/.cache.
std::string CacheFolder();
// The program's component folder (the zip engine, the zip component, the
// self-extractor stub), with a trailing "/": $VORPA_SYSDIR when set, else
// <folder of the executable>/../lib/vorpapro/.
std::string SystemFolder();
// The decimal separator of the user's locale.
std::string LocaleDecimalSeparator();

}  // namespace vorpa
