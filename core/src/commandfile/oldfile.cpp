// The older flat form of command files, read into a fresh command file: the
// reader (legacyfile.h) builds the commands, this object keeps them.
#include "commandfile/commandfile.h"
#include "commandfile/flatread.h"

HRESULT CCommandFile::OpenOldFile(const BSTR& bstrFileName, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    legacy::FlatTarget target;
    target.dbKind = m_DBKind;
    target.rdbKind = m_RDBKind;
    target.dbmsKind = m_DBMSKind;
    target.serverOS = m_ServerOS;
    target.serverRDB = m_ServerRDB;
    target.vantorData = m_VantorData.get();
    // The server is taken as read, without marking the file changed.
    target.setServer = [this](const BSTR& server) { m_Server = server; };
    // Each command with its identifier, so that a file read in part leaves
    // commands and identifiers in step.
    target.appendCommand = [this](ICommandInfo* command) {
        LONG id = FreeIdentifier();
        AppendCommand(command, id);
    };
    *pnRet = legacy::ReadFlatCommandFile(bstrFileName, target);
    return S_OK;
}
