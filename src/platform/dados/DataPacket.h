#pragma once

#include <QByteArray>

class QIODevice;

namespace dados {

class ClientDataSet;

// Which reader may read a packet's rows: the direct one where the packet has the writer's exact
// layout (else the general one), or the general one alone (tests compare the two).
enum class LeitorPacote { Qualquer, Geral };

// The client dataset's XML data packet, plain XML variant:
//
//   <?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="ID" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>
//   <FIELD attrname="CODIGO" fieldtype="string" WIDTH="8"/>...</FIELDS>
//   <PARAMS CHANGE_LOG="1 0 4 3 2 8" AUTOINCVALUE="3"/></METADATA>
//   <ROWDATA><ROW RowState="4" ID="1" CODIGO="..."/>...</ROWDATA></DATAPACKET>
//
// Change-log triples are (row, previous version, kind) with rows counted from 1 in ROWDATA and the
// kinds 4 insert, 8 modify, 2 delete; the original of a modified row stands with RowState 1 and
// its new version, placed after the unchanged rows, with RowState 8. Characters outside ASCII are
// written as character references so the file is pure ASCII.
class DataPacket final
{
public:
    // Fails with Erro when the bytes are not a data packet or declare other fields than the
    // dataset's; the dataset is then left as it was. Both readers give the same rows and the same
    // errors; true when the direct reader read the rows.
    static bool read(ClientDataSet &dataSet, QByteArray packet, LeitorPacote leitor = LeitorPacote::Qualquer);
    static QByteArray write(const ClientDataSet &dataSet);
    // Into a buffer that a later save can use again without allocating.
    static void write(const ClientDataSet &dataSet, QByteArray &packet);
    // Straight to a device, a part at a time; false when a write to the device failed, errno then
    // telling why.
    static bool write(const ClientDataSet &dataSet, QIODevice &destino);

    // Rows a part of the writer's output holds (about a MiB of a rundown store); the parts of a
    // large store are made on several threads.
    static constexpr size_t kLinhasPorParte = 4096;

private:
    static bool escreve(const ClientDataSet &dataSet, QByteArray &saida, QIODevice *destino);
};

} // namespace dados
