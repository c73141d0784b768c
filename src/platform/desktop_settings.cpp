#include "platform/desktop_settings.h"

#include <memory>

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include "platform/qt_text.h"

namespace quillhaven {

namespace {

// Text values go in as strings, byte values as byte arrays: the file keeps the forms it always
// had (plain entries and "@ByteArray(...)").
class QtSettingsBackend final : public SettingsBackend {
 public:
  std::optional<std::string> Read(std::string_view key, StoredForm form) const override {
    const QString name = ToQt(key);
    if (!m_settings.contains(name)) {
      return std::nullopt;
    }
    const QVariant value = m_settings.value(name);
    if (form == StoredForm::kBytes) {
      return value.toByteArray().toStdString();
    }
    return FromQt(value.toString());
  }

  void Write(std::string_view key, std::string_view value, StoredForm form) override {
    if (form == StoredForm::kBytes) {
      m_settings.setValue(ToQt(key),
                          QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    } else {
      m_settings.setValue(ToQt(key), ToQt(value));
    }
  }

 private:
  QSettings m_settings;
};

}  // namespace

SettingsStore DesktopSettings() {
  return SettingsStore(std::make_unique<QtSettingsBackend>());
}

}  // namespace quillhaven
