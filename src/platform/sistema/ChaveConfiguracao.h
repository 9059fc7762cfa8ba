#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The program's settings key (organisation "Ravelmont", application "GRELHIX"), opened for one
// access and closed again: nothing is cached between two objects. Value names compare without case,
// as the registry's do; the empty name is the key's unnamed value ("Default"). The settings file is
// the user's alone (0600).
class ChaveConfiguracao final
{
    Q_DISABLE_COPY_MOVE(ChaveConfiguracao)

public:
    ChaveConfiguracao();
    ~ChaveConfiguracao();

    // The stored value, or nothing when no value has that name.
    std::optional<QVariant> le(const QString &nome) const;
    // Replaces any value of that name (in any letter case); throws Erro when the store refuses.
    void grava(const QString &nome, const QVariant &valor);

    // The folder that holds the settings of the current user.
    static QString pasta();
    // Creates that folder when it is missing, open to the user alone (0700).
    static void criaPasta();

private:
    QString nomeGuardado(const QString &nome) const;

    std::unique_ptr<QSettings> m_settings;
};
