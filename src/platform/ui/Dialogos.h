#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

// The one road by which every message box, confirmation and file or folder dialog of the program
// passes. The program installs the Qt implementation; tests install a recorder that answers.
namespace ui {

// Buttons and icons of the platform's application message box.
enum class Botoes { Ok, OkCancelar, SimNao, SimNaoCancelar, AbortarRepetirIgnorar, RepetirCancelar };
enum class Icone { Nenhum, Erro, Pergunta, Aviso, Informacao };

// Kinds of the class library's message dialog; each has its default caption.
enum class TipoDialogo { Aviso, Erro, Informacao, Confirmacao, Personalizado };

enum class Resposta { Nenhuma, Ok, Cancelar, Sim, Nao, Abortar, Repetir, Ignorar };

// What a file dialog is opened with. The filter is written as the class library writes it:
// "description|pattern|description|pattern".
struct OpcoesArquivo
{
    QString titulo;
    QString pastaInicial;
    QString nomeArquivo;
    QString filtro;
    QString extensaoPadrao;
    bool confirmaSobrescrita = false;
};

class Dialogos
{
public:
    virtual ~Dialogos() = default;

    // ShowMessage: plain box, the application's title as caption, one OK button.
    virtual void mostraMensagem(const QString &texto) = 0;
    // The application's message box: text, caption, buttons and icon.
    virtual Resposta caixaMensagem(const QString &texto, const QString &titulo, Botoes botoes, Icone icone) = 0;
    // The class library's message dialog: the kind gives icon and default caption.
    virtual Resposta dialogoMensagem(const QString &texto, TipoDialogo tipo, Botoes botoes) = 0;
    // The custom box without icon and with an empty title, one OK button.
    virtual void caixaSemIcone(const QString &texto) = 0;
    // The class library's default error box for a failure that escaped a handler.
    virtual void erroPadrao(const QString &texto) = 0;

    virtual std::optional<QString> abreArquivo(const OpcoesArquivo &opcoes) = 0;
    virtual std::optional<QString> salvaArquivo(const OpcoesArquivo &opcoes) = 0;
    virtual std::optional<QString> abreImagem(const OpcoesArquivo &opcoes) = 0;
    // The pick-folder dialog.
    virtual std::optional<QString> escolhePasta(const QString &pastaInicial, const QString &titulo) = 0;
    virtual std::optional<QColor> escolheCor(const QColor &inicial) = 0;

    // The classic directory chooser (folder tree, drive list, editable name). A chosen folder that
    // does not exist is created with its parents once the platform's confirmation prompt (a
    // dialogoMensagem of the confirmation kind) is answered yes; answered otherwise, the chooser
    // gives nothing.
    std::optional<QString> selecionaDiretorio(
        const QString &pastaInicial, bool comAjuda = false, int contextoAjuda = 0);

protected:
    // What the operator chose or typed in the chooser, before the existence check.
    virtual std::optional<QString> escolheDiretorioClassico(
        const QString &pastaInicial, bool comAjuda, int contextoAjuda)
        = 0;
};

// The application's title: the default caption of plain message boxes and the error box. Window
// titles stay exactly as each window sets them. Until one is set, the program's name.
void defineTituloAplicacao(const QString &titulo);
QString tituloAplicacao();

// The installed implementation; the Qt one until another is installed.
Dialogos &dialogos();
// Installs an implementation and returns the one it replaces.
std::unique_ptr<Dialogos> instalaDialogos(std::unique_ptr<Dialogos> novo);

} // namespace ui
