#pragma once

#include "ClientDataSet.h"
#include "DataSet.h"
#include "Field.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QObject>
#include <QString>
#include <QVariant>

class Erro;

// The data module: the program's one connection to the clip database, every dataset that more
// than one window uses, with the rules that apply whichever window changes the data, and the
// rundown store with its file "roteiros.xml".
//
//   DM->FDConnection1.setConnected(false);
//   DM->FDConnection1.params().clear();
//   DM->FDConnection1.params() << "Database=" + caminho_banco << "DriverID=MSAcc";
//   DM->FDConnection1.setConnected(true);
//   DM->Sql_Clips.open();                       // also reopens sql_clips_pesquisa (AfterScroll)
//
// The connection's driver choice stands in for the Access driver link, and no wait cursor is ever
// shown during database work, so neither needs a component of its own here.
//
// Saves of the rundown store: every post and delete of sql_roteiros writes the whole store to
// roteiros.xml, except while an AdiaGravacao of this module is alive; then the saves requested meanwhile
// are written once, when the outermost one ends. Loops that post many rows hold one:
//
//   {
//       TDM::AdiaGravacao adia(*DM);
//       for (...) { DM->sql_roteiros.edit(); ...; DM->sql_roteiros.post(); }
//       adia.conclui();                          // writes now; a failed write is thrown here
//   }
class TDM final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDM)

public:
    // Defers the rundown store's writes while alive (nested guards: the outermost one writes).
    // conclui() writes and throws the failure of that write; the destructor writes what is still
    // pending, throwing its failure unless another failure is already on its way out.
    class AdiaGravacao final
    {
    public:
        explicit AdiaGravacao(TDM &dm);
        ~AdiaGravacao() noexcept(false);
        Q_DISABLE_COPY_MOVE(AdiaGravacao)

        void conclui();

    private:
        TDM &m_dm;
        int m_falhasAoCriar = 0;
        bool m_concluido = false;
    };

    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Components.
    dados::SqlConnection FDConnection1;
    dados::SqlQuery Sql_Clips;
    dados::SqlQuery sql_clips_pesquisa;
    dados::SqlQuery sql_tipos;
    dados::SqlQuery sql_clientes;
    dados::SqlQuery sql_usuarios;
    dados::SqlQuery sql_log;
    dados::SqlQuery sql_programas;
    dados::ClientDataSet sql_roteiros;

    // Data sources: the datasets that the windows' grids and data-aware controls are bound to.
    dados::DataSet *const DsClips = &Sql_Clips;
    dados::DataSet *const DsClipsPesquisa = &sql_clips_pesquisa;
    dados::DataSet *const DMTipos = &sql_tipos;
    dados::DataSet *const DsClientes = &sql_clientes;
    dados::DataSet *const Dsusuario = &sql_usuarios;
    dados::DataSet *const DSprogramas = &sql_programas;
    dados::DataSet *const DSRoteiros = &sql_roteiros;

    // The path of the rundown store's file: dir_programa followed by "roteiros.xml".
    static QString caminhoRoteiros();

    // LoadFromFile of the rundown store. A failed load leaves the store closed and keeps any save
    // from replacing the file until a later load succeeds; the failure is thrown to the caller.
    void CarregaRoteiros(const QString &caminho);
    // A load failed and no later one succeeded: saves of the store fail.
    bool roteirosBloqueados() const { return m_roteirosBloqueados; }

    // Event handlers.
    void DataModuleCreate(QObject *Sender);
    void Sql_ClipsNewRecord(dados::DataSet &DataSet);
    dados::PostErrorAction Sql_ClipsPostError(dados::DataSet &DataSet, const Erro &E);
    // The clip's Cliente_info and Duracao, computed each time one of them is read.
    QVariant Sql_ClipsCalcFields(const dados::Field &Field);
    void Sql_ClipsAfterPost(dados::DataSet &DataSet);
    void Sql_ClipsAfterScroll(dados::DataSet &DataSet);
    void Sql_ClipsAfterRefresh(dados::DataSet &DataSet);
    // The search row's DURACAO and FRAME, computed each time one of them is read.
    QVariant sql_clips_pesquisaCalcFields(const dados::Field &Field);
    // A new type, client or programme without its name is dropped instead of stored; a client
    // whose name is emptied keeps the name it had.
    void sql_tiposBeforePost(dados::DataSet &DataSet);
    void sql_clientesBeforePost(dados::DataSet &DataSet);
    void sql_programasNewRecord(dados::DataSet &DataSet);
    void sql_programasBeforePost(dados::DataSet &DataSet);
    void sql_programasCalcFields(dados::DataSet &DataSet);
    void sql_usuariosNewRecord(dados::DataSet &DataSet);
    void sql_roteirosNewRecord(dados::DataSet &DataSet);
    void sql_roteirosAfterPost(dados::DataSet &DataSet);
    void sql_roteirosAfterDelete(dados::DataSet &DataSet);

    // The search row's thumbnail, as FRAME reads: the "JPG" folder beside the media file (created
    // when missing), then the thumbnail of the code there, or "NO-CUE"; empty when any step fails.
    static QString frameDoClipe(const QString &arquivo, const QString &codigo);
    // The "JPG" folder beside a media file ("JPG" alone for a path without a folder part).
    static QString pastaMiniaturas(const QString &arquivo);
    // Weekday digits ("1" Sunday .. "7" Saturday) as "Dom-Seg-...", or the text unchanged when it
    // holds none of them.
    static QString agendaDosDias(const QString &diasSemana);

private:
    void declaraCampos();
    void ligaEventos();
    void reabrePesquisa();
    void gravaRoteiros();
    void pedeGravacaoRoteiros();

    int m_adiamentos = 0;
    bool m_gravacaoPendente = false;
    bool m_roteirosBloqueados = false;
};

extern TDM *DM;
