#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace email {

// One mailbox: an address with an optional display name.
struct Endereco
{
    QString nome;
    QString endereco;

    bool operator==(const Endereco &) const = default;
};

// The mailboxes of one line of an address list ("Ana <ana@x>, bia@y, \"Silva, Caio\" <caio@z>"), in
// order. Commas inside quotes or angle brackets do not separate; empty items give nothing.
QList<Endereco> analisaEnderecos(const QString &linha);

// The mailbox as a header carries it: the name quoted or encoded when it needs to be, then the address
// in angle brackets; only the address when there is no name.
QByteArray formataEndereco(const Endereco &endereco);

// A header value listing the mailboxes, separated by commas and folded so that no line grows long.
// nomeCabecalho is the header's name, counted on the first line.
QByteArray formataListaEnderecos(const QList<Endereco> &enderecos, const QByteArray &nomeCabecalho);

} // namespace email
