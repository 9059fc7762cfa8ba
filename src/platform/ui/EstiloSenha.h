#pragma once

#include <QProxyStyle>

class QLineEdit;

namespace ui {

// The style of a password box: it masks every character with "*", whatever the style's own mask
// is (the style sheet cannot change it).
class EstiloSenha final : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EstiloSenha)

public:
    EstiloSenha();
    ~EstiloSenha() override;

    int styleHint(StyleHint dica, const QStyleOption *opcao = nullptr, const QWidget *controle = nullptr,
        QStyleHintReturn *retorno = nullptr) const override;

    // Makes the box a password box masked with "*"; the style belongs to the box.
    static void aplica(QLineEdit *caixa);
};

} // namespace ui
