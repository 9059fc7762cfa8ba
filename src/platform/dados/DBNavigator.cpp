/*
 * Builds a row of tool buttons that drive a dataset and follow its state. A click goes through
 * click(), which runs the dataset's action and then the onClick hook. The dataset's signals lead
 * back to updateButtons(), which works out afresh which buttons are enabled. The button's position
 * ties it all together: labels, hints, the button list and the Button enum share one order.
 */
#include "DBNavigator.h"

#include "DataSet.h"
#include "Dialogos.h"
#include "Tratador.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace dados {

namespace {

// Indexed by the value of Button, so a change to the enum's order must be made here too.
const char *const kRotulos[DBNavigator::buttonCount] = { "|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb" };

} // namespace

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < buttonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(kRotulos[i]));
        b->setAutoRaise(false);
        // Without focus on click, the editor the user is typing in keeps the keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        m_buttons.append(b);
        const auto botao = static_cast<Button>(i);
        connect(b, &QToolButton::clicked, this, ui::tratado([this, botao] { click(botao); }));
    }
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSet(DataSet *dataSet)
{
    // Dropping the old connections keeps a replaced dataset from refreshing these buttons, and
    // setting the same dataset twice from connecting it twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::stateChanged, this, &DBNavigator::updateButtons);
        connect(dataSet, &DataSet::currentChanged, this, &DBNavigator::updateButtons);
        connect(dataSet, &DataSet::dataReset, this, &DBNavigator::updateButtons);
        connect(dataSet, &DataSet::fieldChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    for (int i = 0; i < buttonCount; ++i)
        m_buttons.at(i)->setVisible(buttons.contains(static_cast<Button>(i)));
}

bool DBNavigator::isButtonVisible(Button b) const
{
    // isHidden() reflects what setVisibleButtons() chose; isVisible() would also be false while
    // the parent window is not yet shown.
    return !m_buttons.at(static_cast<int>(b))->isHidden();
}

void DBNavigator::setHints(const QStringList &hints)
{
    // A shorter list leaves the remaining tooltips as they were, and extra hints are ignored.
    for (int i = 0; i < buttonCount && i < hints.size(); ++i)
        m_buttons.at(i)->setToolTip(hints.at(i));
}

QToolButton *DBNavigator::button(Button b) const
{
    return m_buttons.at(static_cast<int>(b));
}

void DBNavigator::click(Button b)
{
    DataSet *ds = m_dataSet;
    if (ds && ds->active()) {
        switch (b) {
        case Button::First:
            ds->first();
            break;
        case Button::Prior:
            ds->prior();
            break;
        case Button::Next:
            ds->next();
            break;
        case Button::Last:
            ds->last();
            break;
        case Button::Insert:
            ds->insert();
            break;
        case Button::Delete:
            // With confirmation off, the first test already decides and no dialog opens.
            if (!m_confirmDelete
                || ui::dialogos().dialogoMensagem(
                       QStringLiteral("Excluir registro?"), ui::TipoDialogo::Confirmacao, ui::Botoes::OkCancelar)
                    == ui::Resposta::Ok)
                ds->remove();
            break;
        case Button::Edit:
            ds->edit();
            break;
        case Button::Post:
            ds->post();
            break;
        case Button::Cancel:
            ds->cancel();
            break;
        case Button::Refresh:
            ds->refresh();
            break;
        }
    }
    // Runs also with no open dataset or after a declined delete; an exception from the action
    // skips it.
    if (onClick)
        onClick(b);
}

void DBNavigator::updateButtons()
{
    const DataSet *ds = m_dataSet;
    const bool ativo = ds && ds->active();
    const bool editando = ativo && ds->inEditMode();
    // Testing ativo first keeps a null dataset from being dereferenced, and makes a closed one
    // count as empty.
    const bool vazio = !ativo || ds->isEmpty();
    const bool noInicio = ativo && ds->bof();
    const bool noFim = ativo && ds->eof();
    auto habilita = [this](Button b, bool sim) { m_buttons.at(static_cast<int>(b))->setEnabled(sim); };
    habilita(Button::First, ativo && !noInicio);
    habilita(Button::Prior, ativo && !noInicio);
    habilita(Button::Next, ativo && !noFim);
    habilita(Button::Last, ativo && !noFim);
    habilita(Button::Insert, ativo);
    habilita(Button::Delete, ativo && !vazio);
    habilita(Button::Edit, ativo && !editando);
    // Post and Cancel are enabled just while editing, when Edit is disabled. With no open dataset
    // all ten buttons are disabled, as after construction.
    habilita(Button::Post, editando);
    habilita(Button::Cancel, editando);
    habilita(Button::Refresh, ativo);
}

} // namespace dados
