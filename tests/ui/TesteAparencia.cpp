#include "DialogosQt.h"
#include "Fontes.h"
#include "Traducoes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the look at the next modal window once it is open, then closes it.
void aoAbrir(std::function<void(QWidget &)> olha)
{
    auto *espera = new QTimer;
    espera->setInterval(10);
    QObject::connect(espera, &QTimer::timeout, [espera, olha = std::move(olha)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        espera->stop();
        espera->deleteLater();
        olha(*modal);
        if (auto *dialogo = qobject_cast<QDialog *>(modal))
            dialogo->reject();
    });
    espera->start();
}

} // namespace

TEST(Fontes, NomesDoWindowsDesenhadosEmFacesDeMesmaLargura)
{
    const struct
    {
        const char *pedida;
        const char *desenhada;
    } casos[] = {
        { "Arial", "Liberation Sans" },
        { "Arial Narrow", "Liberation Sans Narrow" },
        { "Verdana", "DejaVu Sans" },
        { "Tahoma", "Tahoma" },
        { "MS Sans Serif", "MS Sans Serif" },
    };
    for (const auto &caso : casos) {
        QFont fonte(QLatin1String(caso.pedida));
        fonte.setPixelSize(11);
        EXPECT_EQ(QFontInfo(fonte).family(), QLatin1String(caso.desenhada)) << caso.pedida;
    }
    // Narrow really is narrower: the alias did not fall back to the regular face.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    QFont estreita(QStringLiteral("Arial Narrow"));
    estreita.setPixelSize(13);
    const QString amostra = QStringLiteral("Biblioteca de vídeos");
    EXPECT_LT(QFontMetrics(estreita).horizontalAdvance(amostra), QFontMetrics(arial).horizontalAdvance(amostra) * 0.9);
}

TEST(Fontes, FontePadraoDasJanelasSemFonteEATahomaDe11Pixels)
{
    ui::aplicaFontePadrao();
    const QFontInfo padrao(QApplication::font());
    EXPECT_EQ(padrao.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(padrao.pixelSize(), 11);
}

TEST(Traducoes, BotoesECaixasDoQtEmPortugues)
{
    ASSERT_TRUE(ui::carregaTraducoes(*qApp));
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Confirma?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}

TEST(Traducoes, DialogoDeSalvarEmPortuguesComOFiltroComoEscrito)
{
    ASSERT_TRUE(ui::carregaTraducoes(*qApp));
    QString filtroMostrado;
    QStringList botoes;
    aoAbrir([&](QWidget &dialogo) {
        if (auto *tipos = dialogo.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            filtroMostrado = tipos->currentText();
        if (auto *caixa = dialogo.findChild<QDialogButtonBox *>())
            for (QAbstractButton *b : caixa->buttons())
                botoes << b->text().remove(QLatin1Char('&'));
    });
    ui::DialogosQt dialogos;
    ui::OpcoesArquivo opcoes;
    opcoes.filtro = QStringLiteral(" Arquivos de  Roteiros do KANTRO|*.txt");
    EXPECT_FALSE(dialogos.salvaArquivo(opcoes).has_value());
    EXPECT_EQ(filtroMostrado, QStringLiteral(" Arquivos de  Roteiros do KANTRO (*.txt)"));
    EXPECT_TRUE(botoes.contains(QStringLiteral("Salvar"))) << botoes.join('|').toStdString();
    EXPECT_TRUE(botoes.contains(QStringLiteral("Cancelar"))) << botoes.join('|').toStdString();
}
