#pragma once
// The Zan operations a driver module answers, one virtual function per
// exported function. A module makes one driver (ModuleDriver) and builds the
// export table of the frame (src/exports.cpp, added by zan_driver_module),
// which hands every exported function to it. What sets the drivers apart stays
// in their traits: the variants of a query (heading row, display widths) reach
// the two operations RunCommand and RunSql, and the table exports only the
// functions the module's build names beside the ones every driver has.
#include <cstddef>
#include <cstdint>

#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/zan.h"

namespace zan {

class Driver {
  public:
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    virtual ~Driver() = default;

    // A stored command or SQL text: display widths into `widths` when it is
    // not null, and a heading row before the first row of data when asked.
    virtual std::int32_t RunCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                    const char* name, const char* values, const ZanColumns* columns,
                                    std::int32_t* widths, bool heading) = 0;
    virtual std::int32_t RunSql(std::int32_t handle, std::int32_t trctl, const char* sql,
                                const ZanColumns* columns, std::int32_t* widths,
                                std::int32_t* processed, bool heading) = 0;

    // Every driver.
    virtual std::int32_t Disconnect(std::int32_t handle) = 0;
    virtual std::int32_t Error(std::int32_t handle, std::int32_t kind, char* buffer,
                               std::size_t* length) = 0;
    virtual std::int32_t SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                                   std::int32_t number) = 0;
    virtual std::int32_t Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) = 0;
    virtual std::int32_t Cancel(std::int32_t handle) = 0;
    virtual std::int32_t Transact(std::int32_t handle, std::int32_t kind) = 0;
    virtual std::int32_t DBInfo(std::int32_t handle, std::int32_t kind, const char* name,
                                char* buffer, std::size_t* length) = 0;

    // The connect of Oracle and DB2, and NEC RDB's (zan.h).
    virtual std::int32_t Connect(char* server, std::size_t serverCapacity, const char* user,
                                 const char* password, std::int32_t* handle);
    virtual std::int32_t Connect(const char* server, const char* user, const char* password,
                                 const char* account, const char* connectionId,
                                 const char* directory, const char* workFile, const char* schema,
                                 std::int32_t rdbKind, std::int32_t* handle);

    // The query variants, carried out by RunCommand and RunSql.
    virtual std::int32_t Command(std::int32_t handle, std::int32_t queryKind, const char* path,
                                 const char* name, const char* values, const ZanColumns* columns);
    virtual std::int32_t QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                      const char* name, const char* values,
                                      const ZanColumns* columns);
    virtual std::int32_t QueryCommandLorm(std::int32_t handle, std::int32_t queryKind,
                                          const char* path, const char* name, const char* values,
                                          const ZanColumns* columns, std::int32_t* widths);
    virtual std::int32_t DirectSql(std::int32_t handle, const char* sql, const ZanColumns* columns);
    virtual std::int32_t QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                                  const ZanColumns* columns, std::int32_t* processed);
    virtual std::int32_t QuerySqlLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                      const ZanColumns* columns, std::int32_t* widths,
                                      std::int32_t* processed);

    // Command files, through the frame.
    virtual std::int32_t FileInfo(std::int32_t kind, const char* path, char* buffer,
                                  std::size_t* length, std::int32_t flag);
    virtual std::int32_t CommandInfo(const char* path, const char* name, char* buffer,
                                     std::size_t* length);
    virtual std::int32_t ModifyCommand(const char* path, const char* name, const char* buffer,
                                       std::size_t length);

    // What only some drivers have; the others are never asked, as their
    // modules do not export these.
    virtual std::int32_t GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity);
    virtual std::int32_t GetAutoCommit(std::int32_t handle, std::int32_t* autoCommit);
    virtual std::int32_t SetLockFlag(std::int32_t flag);
    virtual std::int32_t PrepareExecute(std::int32_t handle, std::int32_t prepareKind,
                                        std::int32_t trctl, const char* sql, const ZanValue* values,
                                        std::uint32_t count, std::int32_t* processed);
    virtual std::int32_t SetParam(std::int32_t handle, std::uint32_t count,
                                  const std::int32_t* types, const std::int32_t* lengths,
                                  const std::int32_t* scales);
    virtual std::int32_t DBInfoEx(std::int32_t handle, std::int32_t kind, const char* name,
                                  char* buffer, std::size_t* length);
    virtual std::int32_t QuerySql2(std::int32_t handle, std::int32_t trctl, const char* sql,
                                   const unsigned char* records, std::uint32_t count,
                                   const ZanColumns* columns);
    virtual std::int32_t CanUseSelect(std::int32_t handle, std::int32_t* canUseSelect);

  protected:
    // Compound command files are read through `compound` (null: only flat
    // files are read); it must outlive the driver.
    Driver(const DriverTraits& traits, const CompoundFiles* compound)
        : traits_(&traits), compound_(compound) {}

  private:
    const DriverTraits* traits_;
    const CompoundFiles* compound_;
};

// The one driver of a module, made on first use; each module defines it.
Driver& ModuleDriver();

}  // namespace zan
