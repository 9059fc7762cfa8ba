#include "Traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace ui {

bool carregaTraducoes(QCoreApplication &aplicacao)
{
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traducao.get()))
        return false;
    // Owned by the application from here: it lives as long as the texts it gives.
    traducao.release()->setParent(&aplicacao);
    return true;
}

} // namespace ui
