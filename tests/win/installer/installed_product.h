// The product as the build's installer puts it on the test's Wine machine:
// installing and uninstalling silently, as an administrator or a script
// would, where it lands, and whatever of it is left on the machine.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The installer the build made (NUV_INSTALLER, a Unix path, as Wine shows it).
std::wstring InstallerPath();
// Where the installer puts the product unless told otherwise.
std::wstring DefaultInstallFolder();
// The Start-menu shortcut, in the user's own programs folder.
std::wstring StartMenuShortcut();
// The search service's index folder, which the service makes on first start.
std::wstring IndexFolder();
// What the installer puts in the install folder.
std::vector<std::wstring> InstalledFiles();

// Runs the installer with /S, and /D=folder when a folder is given; true when
// it ended with exit code 0.
bool InstallSilently(const std::wstring& folder = L"");
// Runs the install folder's uninstaller with /S. It copies itself away and
// starts the copy so that it can delete itself; this waits for that copy too.
bool UninstallSilently(const std::wstring& installFolder);

struct ShortcutTarget {
    std::wstring path;
    std::wstring workingFolder;
    std::wstring arguments;
};
// What a shell link starts, read through IShellLinkW.
std::optional<ShortcutTarget> ReadShortcut(const std::wstring& linkPath);

// Everything of the product still on the machine after an uninstall, one
// line each: files and folders, the shortcut, the index folder, the Run and
// uninstall entries, and any key, value or text naming one of its programs
// under HKEY_CURRENT_USER\Software.
std::vector<std::string> Leftovers(const std::wstring& installFolder);

// The service's settings written beside an installed service.
bool WriteServiceSettings(const std::wstring& installFolder, const std::string& iniText);

// Ids of running processes whose program lies in `folder`.
std::vector<DWORD> ProcessesRunningFrom(const std::wstring& folder);
