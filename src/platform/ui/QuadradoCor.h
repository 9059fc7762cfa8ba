#pragma once

#include "CoresVcl.h"

#include <QWidget>

class QPaintEvent;

// A colour square, as the class library's shape control draws one: a rectangle filled with its
// brush colour inside a one-pixel black pen. The colour is kept as the class library's value, so
// that it can be written back as text.
class QuadradoCor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuadradoCor)

public:
    explicit QuadradoCor(QWidget *parent = nullptr);
    ~QuadradoCor() override;

    CoresVcl::TColor cor() const { return m_cor; }
    void setCor(CoresVcl::TColor cor);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    CoresVcl::TColor m_cor = 0xFFFFFF;
};
