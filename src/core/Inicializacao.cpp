#include "Inicializacao.h"

#include "Caminhos.h"
#include "Dialogos.h"
#include "Estilo.h"
#include "Fontes.h"
#include "InstanciaUnica.h"
#include "Midia.h"
#include "Processos.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "UfrmSplash.h"

#include <QApplication>
#include <QThread>

#include <memory>

namespace {
constexpr unsigned long kPausaMs = 1000;
} // namespace

namespace Inicializacao {

QString avisoBibliotecas()
{
    return QStringLiteral("bibliotecas não registradas!\n\r O Zelvanto irá tentar efetuar o registro "
                          "automaticamente\n\r Reinicie o sistema ou contate o suporte técnico");
}

QString avisoJaAberto()
{
    return QStringLiteral("O Zelvanto já está aberto. A cópia   anterior será ativada. ");
}

bool midiaDisponivel()
{
    // The object is not kept: being able to create one is what the check asks.
    return midia::disponivel();
}

void ativaJanela(QWidget *janela)
{
    if (!janela->isVisible())
        janela->showNormal();
    else if (janela->isMinimized())
        // Restored to the size it had before: a maximised window comes back maximised.
        janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    janela->raise();
    janela->activateWindow();
}

int executa()
{
    if (!midiaDisponivel()) {
        // A script that another account could have written is not run.
        if (const auto script = Processos::scriptConfiavel(
                Caminhos::junta(Caminhos::pastaPrograma(), QStringLiteral("..\\Lib\\registra.sh"))))
            Processos::executaScriptOculto(*script);
        QThread::msleep(kPausaMs);
        ui::dialogos().mostraMensagem(avisoBibliotecas());
        return 0;
    }

    // The notice first, then the running copy comes forward. A copy too busy to answer is a copy
    // all the same: this one does not start beside it.
    if (InstanciaUnica::procura() != InstanciaUnica::Presenca::Nenhuma) {
        ui::dialogos().dialogoMensagem(avisoJaAberto(), ui::TipoDialogo::Confirmacao, ui::Botoes::Ok);
        InstanciaUnica::pedeAtivacao();
        return 0;
    }

    ui::aplicaFontePadrao();
    ui::aplicaEstilo(QStringLiteral("Charcoal Dark Slate"));
    ui::defineTituloAplicacao(QStringLiteral("ZelvANTO"));
    QThread::msleep(kPausaMs);

    // Owned here for the whole run; released in the reverse order of their creation.
    auto splash = std::make_unique<TFrmSplash>();
    FrmSplash = splash.get();
    splash->show();
    splash->repaint();

    auto dm = std::make_unique<TDM>();
    DM = dm.get();
    auto principal = std::make_unique<TFrmPrincipal>();
    FrmPrincipal = principal.get();

    // From now on a second start finds this copy and asks for its main window.
    InstanciaUnica canal;
    QObject::connect(&canal, &InstanciaUnica::ativacaoPedida, principal.get(),
        ui::tratado([janela = principal.get()] { ativaJanela(janela); }));
    canal.escuta();

    principal->show();
    QApplication::exec();
    return 0;
}

} // namespace Inicializacao
