/*
 * Masks a line edit with asterisks through a proxy style that answers a single style hint itself
 * and passes the others to the base.
 */
#include "EstiloSenha.h"

#include <QLineEdit>

namespace ui {

EstiloSenha::EstiloSenha() = default;

EstiloSenha::~EstiloSenha() = default;

int EstiloSenha::styleHint(
    StyleHint dica, const QStyleOption *opcao, const QWidget *controle, QStyleHintReturn *retorno) const
{
    if (dica == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(dica, opcao, controle, retorno);
}

void EstiloSenha::aplica(QLineEdit *caixa)
{
    auto *estilo = new EstiloSenha;
    // QWidget::setStyle takes no ownership; the parent frees the style.
    estilo->setParent(caixa);
    caixa->setStyle(estilo);
    caixa->setEchoMode(QLineEdit::Password);
}

} // namespace ui
