#pragma once

#include "FiltroExportacao.h"

namespace relatorio {

// The CSV filter: data only, one line per printed data row, its texts from left to right joined by
// the separator, in Windows-1252 with CR LF line ends. A text is quoted only when it must be (it
// holds the separator, a double quote or a line break).
class ExportaCsv final : public FiltroExportacao
{
public:
    QString separador = QStringLiteral(";");

    QString descricao() const override { return QStringLiteral("Arquivo CSV"); }
    QString extensao() const override { return QStringLiteral("csv"); }

    // The bytes grava() writes.
    QByteArray conteudo(const Relatorio &relatorio) const;

protected:
    void grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso) override;
};

} // namespace relatorio
