#pragma once

#include <filesystem>
#include <optional>

#include "app/settings/password_protector.h"
#include "app/startup/instance_lock.h"

namespace quillhaven {

class SharedModel;
class TextService;

// How opening the data folder went.
enum class DataFolderOpening {
  kOpened,
  kBusy,         // another program holds it: nothing else was done
  kNotWritable,  // a folder that cannot be written, where writing was asked for
};

// How the configuration file was read.
enum class ConfigurationReading {
  kNone,  // there was none: a first start, the defaults stand
  kLoaded,
  kUnreadable,  // kept aside beside itself; the defaults stand
};

// What both front ends hold while they work on a data folder.
struct OpenedDataFolder {
  DataFolderOpening opening = DataFolderOpening::kBusy;
  std::optional<InstanceLock> lock;
  // Empty when the key file cannot be used: stored passwords can then be neither read nor written.
  std::optional<PasswordProtector> protector;
  std::filesystem::path keyFile;
  ConfigurationReading configuration = ConfigurationReading::kNone;
  std::filesystem::path configurationPath;
};

// The start-up steps the desktop program and the command line share, in order: the data folder's
// lock (`readOnly`: a folder that cannot be written will do, under a shared lock), what a crash
// left, the password key, the feeds' last outcomes, the language, the defaults and the
// configuration. The configuration file is read without the model lock. Stops after the lock when
// the folder is busy or cannot be written.
OpenedDataFolder OpenDataFolder(SharedModel& model, TextService& texts, bool readOnly);

}  // namespace quillhaven
