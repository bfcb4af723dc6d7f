/*
 * Supplies the fixed column layouts of the system tables and turns a list of tables into rows for
 * the first of them, MSysObjects. The two halves share one column order: CatalogRows places values
 * by CatalogColumn, so that enum and the MSysObjects entry in SystemTables() must change together.
 * The rows form a tree through ParentId, containers first and tables after them. Nothing goes to
 * disk here; the rows come back as one value per column, the shape AddRow takes.
 */
#include "jet/writer_catalog.h"

#include "jet/catalog_format.h"

namespace jet::writer_detail {
namespace {

// Parent of every container row below; it gets no row of its own.
constexpr std::int64_t kTopContainerId = 0x0F000000;
constexpr std::int64_t kTablesContainerId = 0x0F000001;
constexpr std::int64_t kDatabasesContainerId = 0x0F000002;
constexpr std::int64_t kRelationshipsContainerId = 0x0F000003;
// Flags is a Long Integer column, which holds signed 32-bit values, so a flag with bit 31 set has
// to turn negative: 0x80000000 would become -2147483648.
constexpr std::int64_t kSystemObjectFlagsAsLong = static_cast<std::int32_t>(kSystemObjectFlag);

// Type of an object: a table, the database, a container.
constexpr std::int64_t kObjectTypeDatabase = 2;
constexpr std::int64_t kObjectTypeContainer = 3;

// Columns of MSysObjects the writer fills; it has 17.
enum CatalogColumn {
  kId = 0,
  kParentId,
  kName,
  kType,
  kDateCreate,
  kDateUpdate,
  kOwner,
  kFlags,
  // Set by hand because the nine columns after Flags have no enumerator, yet a row needs a value
  // for each of them.
  kCatalogColumns = 17
};

}  // namespace

const std::vector<SystemTable>& SystemTables() {
  using T = ColumnType;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<SystemTable> tables{
      {"MSysObjects",
       {{"Id", T::kLongInteger},
        {"ParentId", T::kLongInteger},
        {"Name", T::kText, 255},
        {"Type", T::kInteger},
        {"DateCreate", T::kDateTime},
        {"DateUpdate", T::kDateTime},
        {"Owner", T::kBinary, 255},
        {"Flags", T::kLongInteger},
        {"Database", T::kMemo},
        {"Connect", T::kMemo},
        {"ForeignName", T::kText, 255},
        {"RmtInfoShort", T::kBinary, 255},
        {"RmtInfoLong", T::kOle},
        {"Lv", T::kOle},
        {"LvProp", T::kOle},
        {"LvModule", T::kOle},
        {"LvExtra", T::kOle}}},
      {"MSysACEs",
       {{"ACM", T::kLongInteger},
        {"FInheritable", T::kBoolean},
        {"ObjectId", T::kLongInteger},
        {"SID", T::kBinary, 255}}},
      {"MSysQueries",
       {{"Attribute", T::kByte},
        {"Expression", T::kMemo},
        {"Flag", T::kInteger},
        {"LvExtra", T::kOle},
        {"Name1", T::kMemo},
        {"Name2", T::kMemo},
        {"ObjectId", T::kLongInteger},
        {"Order", T::kBinary, 255}}},
      {"MSysRelationships",
       {{"ccolumn", T::kLongInteger},
        {"grbit", T::kLongInteger},
        {"icolumn", T::kLongInteger},
        {"szColumn", T::kText, 64},
        {"szObject", T::kText, 64},
        {"szReferencedColumn", T::kText, 64},
        {"szReferencedObject", T::kText, 64},
        {"szRelationship", T::kText, 64}}},
  };
  return tables;
}

std::vector<std::vector<Value>> CatalogRows(const std::vector<CatalogEntry>& tables,
                                            double creation_date) {
  // The date is used as given: the 0 that WriterOptions reads as the current time is not
  // translated here.
  const DateTime now{creation_date};
  std::vector<std::vector<Value>> rows;
  auto object = [&](std::int64_t id, std::int64_t parent, const std::string& name,
                    std::int64_t type, std::int64_t flags) {
    // Columns not assigned below, Owner among them, stay null; MSysObjects has no Boolean column,
    // the one type that refuses null.
    std::vector<Value> row(kCatalogColumns, Null{});
    row[kId] = id;
    row[kParentId] = parent;
    row[kName] = name;
    row[kType] = type;
    row[kDateCreate] = now;
    row[kDateUpdate] = now;
    row[kFlags] = flags;
    rows.push_back(std::move(row));
  };
  object(kTablesContainerId, kTopContainerId, "Tables", kObjectTypeContainer,
         kSystemObjectFlagsAsLong);
  object(kDatabasesContainerId, kTopContainerId, "Databases", kObjectTypeContainer,
         kSystemObjectFlagsAsLong);
  object(kRelationshipsContainerId, kTopContainerId, "Relationships", kObjectTypeContainer,
         kSystemObjectFlagsAsLong);
  // Ids follow the order of the names: Forms gets 0x0F000004, DataAccessPages 0x0F000009 and
  // MSysDb 0x0F00000A. Reordering the list renumbers the objects.
  std::int64_t next_id = kRelationshipsContainerId + 1;
  for (const char* name : {"Forms", "Reports", "Scripts", "Modules", "SysRel", "DataAccessPages"}) {
    object(next_id++, kTopContainerId, name, kObjectTypeContainer, 0);
  }
  object(next_id++, kDatabasesContainerId, "MSysDb", kObjectTypeDatabase, 0);
  for (const CatalogEntry& t : tables) {
    // A table's id is the page of its definition, which is how a reader gets from a name to the
    // table, so that page must be settled before this call.
    object(t.definition_page, kTablesContainerId, t.name, kObjectTypeTable,
           t.system ? kSystemObjectFlagsAsLong : 0);
  }
  return rows;
}

}  // namespace jet::writer_detail
