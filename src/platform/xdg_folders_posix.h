// The XDG base directories that stand for Windows' application-data folders:
// the user's is $XDG_CONFIG_HOME, or $HOME/.config; the common one is an
// entry of $XDG_CONFIG_DIRS, or /etc/xdg. Only absolute paths count, as the
// XDG rules say; an empty or relative entry is passed over.
#ifndef PDFSETTINGS_PLATFORM_XDG_FOLDERS_POSIX_H
#define PDFSETTINGS_PLATFORM_XDG_FOLDERS_POSIX_H

#include <string>

namespace platform_posix {

// Empty when neither the variable nor a home folder is known.
std::string UserConfigFolder();

// $XDG_CONFIG_DIRS is a list, where Windows has one folder: the first entry
// in which the folder below (a relative path such as "Orlix/registry")
// exists, else the first entry, else /etc/xdg. Desktop sessions put folders
// of their own before the system's, so the first entry alone would hide
// what is installed in /etc/xdg.
std::string CommonConfigFolderHolding(const std::string& below);

}  // namespace platform_posix

#endif
