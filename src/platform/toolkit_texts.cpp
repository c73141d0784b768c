#include "platform/toolkit_texts.h"

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/texts/text_service.h"
#include "base/log.h"

namespace quillhaven {

void UseToolkitTexts(const TextService& texts, const Log& log) {
  // One translation at a time, living as long as the application; the same language is kept.
  static QTranslator* installed = nullptr;
  static std::string chosen = "en";
  // Qt's own texts are written in English; other languages come as translations per language.
  const std::string locale = texts.LocaleName();
  const std::string code = locale.substr(0, locale.find('_'));
  if (code == chosen) {
    return;
  }
  chosen = code;
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (code == "en") {
    return;
  }
  auto translator = std::make_unique<QTranslator>();
  if (code.empty() || !translator->load(QStringLiteral("qtbase_") + QString::fromStdString(code),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    log.WriteLog("Language : the toolkit has no texts for \"" + code + "\"");
    return;
  }
  installed = translator.release();
  QCoreApplication::installTranslator(installed);
}

}  // namespace quillhaven
