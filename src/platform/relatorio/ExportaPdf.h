#pragma once

#include "FiltroExportacao.h"

namespace relatorio {

// The PDF filter: every page drawn as on the preview, with the document's author and subject.
class ExportaPdf final : public FiltroExportacao
{
public:
    QString autor = QStringLiteral("FastReport");
    QString assunto = QStringLiteral("FastReport PDF export");
    QString titulo;
    // Resolution of the drawing, in dots per inch.
    int resolucao = 300;

    QString descricao() const override { return QStringLiteral("Arquivo PDF"); }
    QString extensao() const override { return QStringLiteral("pdf"); }

protected:
    void grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso) override;
};

} // namespace relatorio
