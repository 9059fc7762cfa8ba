#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace relatorio {

class Relatorio;

// An export filter: where the file goes (asked in the save dialog, or the file name given), with an
// optional progress window and overwrite prompt. Failures are reported in an error box here; the
// caller only learns whether the file was written.
class FiltroExportacao
{
public:
    FiltroExportacao() = default;
    virtual ~FiltroExportacao() = default;
    Q_DISABLE_COPY_MOVE(FiltroExportacao)

    // A relative file name is taken inside the default folder.
    QString nomeArquivo;
    QString pastaPadrao;
    bool mostraDialogo = true;
    bool mostraProgresso = true;
    bool confirmaSobrescrita = true;

    // What the preview window's export menu calls it ("Arquivo PDF").
    virtual QString descricao() const = 0;
    virtual QString extensao() const = 0;

    // Writes the prepared pages; false when nothing was written (cancelled, declined or failed).
    bool exporta(const Relatorio &relatorio);

protected:
    // Writes the file or fails with Erro; progresso(n) after each page. The pages are laid out one at
    // a time as they are written.
    virtual void grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso)
        = 0;
    // Replaces the file with the bytes as one whole, or fails with Erro.
    static void gravaArquivo(const QString &caminho, const QByteArray &conteudo);

private:
    QString destino() const;
};

} // namespace relatorio
