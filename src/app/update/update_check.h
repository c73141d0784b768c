#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace quillhaven {

// The number a version text stands for: its dots removed, the rest read as a decimal
// ("1.1.29.0" gives 11290, "1.2" gives 12). Only these numbers are compared.
int VersionNumber(std::string_view version);

// Whether `newest` is a later version than the program's own.
bool IsNewerThanProgram(std::string_view newest);

// Reads the newest version named by the version document at `url` ("Tovrik/Products", attribute
// "Quillhaven1.0"), downloaded with the connection settings into a temporary file of
// `workFolder`. The empty text when it cannot be had or `cancel` turned true meanwhile.
std::string ReadNewestVersion(const std::string& url, const Settings& settings,
                              const std::filesystem::path& workFolder,
                              const std::atomic<bool>* cancel = nullptr);

}  // namespace quillhaven
