#include "Fontes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

namespace ui {

QStringList arquivosDeFaces()
{
    // Debian's fonts-wine keeps them outside the folders fontconfig scans; only the western
    // faces are added, so no other family of Wine's shadows a system one.
    const QString pasta = QStringLiteral("/usr/share/wine/fonts/");
    QStringList arquivos;
    for (const char *nome : { "tahoma.ttf", "tahomabd.ttf", "sserife.fon" }) {
        const QString caminho = pasta + QLatin1String(nome);
        if (QFileInfo::exists(caminho))
            arquivos << caminho;
    }
    return arquivos;
}

bool preparaFontes()
{
    // Under the style sheet, the font a window gets from it reaches the controls inside the window.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    QFile arquivo(QStringLiteral(":/fontes/fonts.conf"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const QByteArray regras = arquivo.readAll();
    FcConfig *config = FcConfigGetCurrent();
    if (!config)
        return false;
    bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(regras.constData()), FcTrue);
    for (const QString &face : arquivosDeFaces())
        ok = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(QFile::encodeName(face).constData()))
            && ok;
    return ok;
}

QFont fontePadrao()
{
    QFont padrao(QStringLiteral("Tahoma"));
    padrao.setPixelSize(11);
    return padrao;
}

void aplicaFontePadrao()
{
    QApplication::setFont(fontePadrao());
}

QString faceDe(const QString &familia)
{
    return QFontInfo(QFont(familia)).family();
}

} // namespace ui
