#pragma once
// Where the application keeps its files. Defaults follow the XDG base directories:
// persistent data in $XDG_DATA_HOME/volley (else ~/.local/share/volley), the preference file in
// $XDG_CONFIG_HOME/volley (else ~/.config/volley); a relative XDG variable is ignored, as the rules say.
// Without $HOME the home folder of the user database serves (a temporary folder as the last resort),
// never the current folder; homeFromEnvironment() tells the caller to say where it writes. The command
// line may move both.
#include <string>

namespace volley::Application {

// The persistent data directory (save file, Logs/, analytics journal), without a trailing slash.
const std::string& persistentDataPath();
// The content data directory (read-only game data: scenes and assets), as the program found it at start.
const std::string& dataPath();
// The folder that holds the preference file.
const std::string& configPath();

// False when $HOME was not set (or not absolute) and the defaults come from elsewhere.
bool homeFromEnvironment();

void SetPersistentDataPath(std::string path);
void SetDataPath(std::string path);
void SetConfigPath(std::string path);

// The application identifier (the package name of the installed app).
const std::string& identifier();

}  // namespace volley::Application
