/*
 * Builds the main window over a new database file for each test and takes it down again. The
 * database comes first, then the data module, then the window, which a test opens itself so that
 * it can insert clips beforehand.
 */
#include "JanelaDeTeste.h"

#include "Ambiente.h"
#include "TextoCitado.h"

#include <QCoreApplication>
#include <QDir>

QString JanelaDeTeste::caminhoBanco()
{
    return QDir(teste::pastaPrograma()).filePath(QStringLiteral("kantro.mdb"));
}

void JanelaDeTeste::SetUp()
{
    BancoDeTeste::cria(caminhoBanco());
    m_banco = std::make_unique<BancoDeTeste>(caminhoBanco());
    m_dm = std::make_unique<TDM>();
    DM = m_dm.get();
}

void JanelaDeTeste::TearDown()
{
    // Reverse of the creation order, so nothing outlives what it was built on.
    janela.reset();
    m_dm.reset();
    m_banco.reset();
}

void JanelaDeTeste::abreJanela()
{
    criaJanela();
    mostraJanela();
}

void JanelaDeTeste::criaJanela()
{
    janela = std::make_unique<TFrmPrincipal>();
    FrmPrincipal = janela.get();
}

void JanelaDeTeste::mostraJanela()
{
    janela->show();
    QCoreApplication::processEvents();
}

int JanelaDeTeste::insereClipe(const QString &codigo, const QString &titulo, const QString &tipo, double cueIn,
    double cueOut, const QString &arquivo, const QString &info)
{
    // Supplies the SQL quotes too, as the placeholders below have none.
    const auto texto = [](const QString &t) { return TextoCitado::citado(t); };
    m_banco->executa(QStringLiteral("insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, INFO, DATA, "
                                    "VALIDADE) values (%1, %2, %3, %4, %5, %6, %7, '2024-03-05 00:00:00', 0)")
                         .arg(texto(codigo), texto(tipo), texto(titulo), QString::number(cueIn),
                             QString::number(cueOut), texto(arquivo), texto(info)));
    // Taken as the new clip's ID, which holds while IDs only grow.
    return m_banco->texto(QStringLiteral("select max(ID) from clips")).toInt();
}
