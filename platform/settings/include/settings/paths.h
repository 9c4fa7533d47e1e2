#pragma once
// Where settings live on this system.
#include <filesystem>
#include <optional>

// The user's configuration folder: $VANTOR_USER_CONFIG_DIR, else
// $XDG_CONFIG_HOME/vantor, else ~/.config/vantor. Relative values of the
// variables are ignored. The folder is not created here.
std::filesystem::path UserConfigFolder();

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share. It is not
// created here.
std::filesystem::path UserDataFolder();

// The machine-wide configuration folder: $VANTOR_MACHINE_CONFIG_DIR, else the
// folder "machine" inside UserConfigFolder(). The default needs no
// administrator rights; an installation shared by several users names a common
// folder through the variable.
std::filesystem::path MachineConfigFolder();

// The user's documents and pictures folders as the desktop names them: the
// entries XDG_DOCUMENTS_DIR and XDG_PICTURES_DIR of user-dirs.dirs in
// $XDG_CONFIG_HOME (else ~/.config), else ~/Documents and ~/Pictures. The
// folders are not created here.
std::filesystem::path UserDocumentsFolder();
std::filesystem::path UserPicturesFolder();

// The folder of the module that holds `addressInModule` (pass the address of a
// function or object of the calling library to find the library's folder), or
// of the running program when it is null. This is where files "next to the
// module" are read. $VANTOR_MODULE_DIR, or a folder set with
// SetModuleFolderForTesting, takes its place for every module.
std::filesystem::path GetModuleFolder(const void* addressInModule = nullptr);
void SetModuleFolderForTesting(std::optional<std::filesystem::path> folder);

// A folder of this user's under the system's temporary folder
// ("vantor-<uid>") that no one else may enter, for files that must not be
// read or replaced by other users; made when missing. nullopt when it cannot
// be made, or when what is there is a link, not a folder, someone else's or
// open to others.
std::optional<std::filesystem::path> PrivateTempFolder();
