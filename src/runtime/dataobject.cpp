/*
 * Names edit styles and answers questions about a data object's definition. Both loadFile and
 * fromJson end in load, which fills the optional error text and returns null, so a caller has to
 * test the pointer before using it. Lookups report a miss by result type: -1 for an index, null
 * for a pointer, "!" for a description.
 */
#include "runtime/dataobject.h"

namespace rt {

QString DwEditStyle::styleName() const
{
    switch (kind) {
    case Kind::Edit: return QStringLiteral("edit");
    case Kind::EditMask: return QStringLiteral("editmask");
    case Kind::DropDownList: return QStringLiteral("ddlb");
    case Kind::DropDownDataWindow: return QStringLiteral("dddw");
    case Kind::CheckBox: return QStringLiteral("checkbox");
    }
    // Reached only when kind matches no case above; it then counts as a plain edit.
    return QStringLiteral("edit");
}

QList<std::pair<QString, QString>> DwEditStyle::codeTable() const { return {}; }
// Takes the part after the last dot: "orders.amount" gives "amount", and a name without a dot
// comes back whole.
QString DwColumn::dbColumn() const { return dbName.section(QLatin1Char('.'), -1); }
Value DwColumn::initialValue() const { return {}; }

std::shared_ptr<DataObject> DataObject::load(const QString &, QString *error)
{
    if (error) *error = QStringLiteral("not implemented");
    return nullptr;
}
std::shared_ptr<DataObject> DataObject::loadFile(const QString &path, QString *error) { return load(path, error); }
std::shared_ptr<DataObject> DataObject::fromJson(const QByteArray &, QString *error) { return load({}, error); }
int DataObject::columnIndex(QStringView) const { return -1; }
const DwColumn *DataObject::column(QStringView) const { return nullptr; }
const DwBand *DataObject::band(QStringView) const { return nullptr; }
DwBand *DataObject::band(QStringView) { return nullptr; }
const DwObjectDef *DataObject::object(QStringView) const { return nullptr; }
DwObjectDef *DataObject::object(QStringView) { return nullptr; }
QString DataObject::describe(QStringView) const { return QStringLiteral("!"); }
QString DataObject::modify(QStringView) { return QStringLiteral("not implemented"); }

} // namespace rt
