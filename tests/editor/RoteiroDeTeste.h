#pragma once

#include "JanelaDeTeste.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QVariant>

class QWidget;

// Pins another system locale for one test and gives back the one of the test program.
class OutraLocalidade final
{
public:
    explicit OutraLocalidade(const QLocale &locale) { QLocale::setDefault(locale); }
    ~OutraLocalidade() { QLocale::setDefault(m_anterior); }
    OutraLocalidade(const OutraLocalidade &) = delete;
    OutraLocalidade &operator=(const OutraLocalidade &) = delete;

private:
    QLocale m_anterior;
};

// A rundown view as (ORDEM, TITULO), in its order.
using VistaRoteiro = QList<QPair<int, QString>>;

// The main window on Sunday 15 September 2024, with three programmes (JORNAL and NOVELA air on
// Sundays, ESPORTE does not) and a few clips in the library; rundown rows are put straight into the
// store by each test.
class RoteiroDeTeste : public JanelaDeTeste
{
protected:
    void SetUp() override;
    // Fails the test when a failure reached the default error box, unless the test expects one.
    void TearDown() override;
    bool m_esperaErro = false;

    static QDate domingo() { return QDate(2024, 9, 15); }

    // A row of the store, as earlier work left it, for the day shown.
    struct Linha
    {
        int ordem = 0;
        QString codigo;
        double duracao = 0;
        QString titulo;
        QString programa = QStringLiteral("JORNAL");
        QString numeroBreak = QStringLiteral("1");
        QString tipo = QStringLiteral("CH");
        QString cliente;
        QString arquivo;
        QString inicio;
    };
    // Posts the row with its ORDEM (the new-row rule's number replaced) and returns its ID.
    int adiciona(const Linha &linha);
    int adicionaBreak(
        int ordem, const QString &numero, double duracao = 0, const QString &programa = QStringLiteral("JORNAL"));
    int adicionaClipe(int ordem, const QString &titulo, double duracao = 30,
        const QString &numero = QStringLiteral("1"), const QString &programa = QStringLiteral("JORNAL"));
    // Rows with ORDEM 1 .. n titled c1 .. cn, 30 s each.
    void adicionaClipes(int n);

    using Vista = VistaRoteiro;
    static Vista vista();
    // A field of the row of the view with that ID (fails the test when the row is not shown).
    static QVariant valor(int id, const QString &campo);
    static QString atual(const QString &campo = QStringLiteral("TITULO"));

    // Mouse on the rundown grid: a click on a row of the view (0-based), a drag from one row (or a
    // point of the grid's rows) to a point of the screen.
    void clicaLinha(int linha);
    QPoint centroDaLinha(int linha) const;
    void arrasta(int linha, const QPoint &global);
    void arrastaDe(const QPoint &inicio, const QPoint &global);
    void clica(QWidget *controle);
};
