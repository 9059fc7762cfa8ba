#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// A control of a window: named, on its parent, at its design bounds.
template<typename T> T *controle(QWidget *pai, const char *nome, int x, int y, int largura, int altura)
{
    auto *c = new T(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, largura, altura);
    return c;
}

} // namespace ui
