#pragma once

#include <QObject>

class QWidget;

// What an edit box does with typed characters, as the class library's edit options do: turn
// letters to upper or to lower case, or accept digits only. It acts on what is typed, not on text that the
// program sets.
class FiltroDigitacao final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FiltroDigitacao)

public:
    enum class Regra { CaixaAlta, CaixaBaixa, SoDigitos };

    // Installs the rule on the box; the filter lives as long as the box.
    static FiltroDigitacao *aplica(QWidget *caixa, Regra regra);

    Regra regra() const { return m_regra; }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    FiltroDigitacao(QWidget *caixa, Regra regra);

    Regra m_regra;
};
