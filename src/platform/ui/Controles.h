#pragma once

#include <QString>
#include <QWidget>

// Windows build their controls by name at their design bounds, as the class library's forms do.
namespace ui {

// A control of the window: named, on its parent, at its design bounds.
template<typename T> T *controle(QWidget *pai, const char *nome, int x, int y, int largura, int altura)
{
    auto *c = new T(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, largura, altura);
    return c;
}

// The same with its caption or text.
template<typename T>
T *comTexto(QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura)
{
    auto *c = controle<T>(pai, nome, x, y, largura, altura);
    c->setText(texto);
    return c;
}

} // namespace ui
