#pragma once

#include "FiltroExportacao.h"

namespace relatorio {

// The RTF filter: each page a section laid out as on the page (every object in a frame at its
// place), its page header and footer as the section's header and footer text, pictures as PNG.
class ExportaRtf final : public FiltroExportacao
{
public:
    QString descricao() const override { return QStringLiteral("Arquivo RTF"); }
    QString extensao() const override { return QStringLiteral("rtf"); }

    QByteArray conteudo(const Relatorio &relatorio) const;

protected:
    void grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso) override;
};

} // namespace relatorio
