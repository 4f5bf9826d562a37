// Arbitrary bytes as an expression over a few rows, and as a display format and edit mask: anything
// may be refused, nothing may crash, hang or trip a sanitizer.

#include "datawindow/expression.h"
#include "platform/format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using rt::ExprCell;
using rt::ExprType;

// Runs one fuzz input through two paths: as an expression evaluated over four fixed rows, and as a
// display format and edit mask applied to those same cells and a few fixed values. Rows supplies
// nine cells per row in the order in which the resolver lists the column names, so the two lists
// must change together. A broken promise of the evaluator ends in a trap, which the fuzzer reports
// as a crash.
class Rows : public rt::ExprContext
{
public:
    Rows()
    {
        // 广告编号, 广告名称, 金额, 登记时间, 编号, 日期, 时间, 比率, 备注 (null in some rows)
        const std::int64_t day = 2455622; // 2011-03-01
        const char *ids[] = {"A001", "A002", "", "A~'004"};
        const char *names[] = {"abc广告", "xyz", "50%_", "ABC"};
        for (int r = 0; r < 4; ++r) {
            std::vector<ExprCell> row;
            row.push_back(ExprCell::textValue(ids[r]));
            row.push_back(r == 2 ? ExprCell() : ExprCell::textValue(names[r]));
            row.push_back(r == 1 ? ExprCell() : ExprCell::decimal(rt::Decimal::fromRaw(1500000 * (r - 1))));
            row.push_back(ExprCell::dateTime(day + r, 3600000 * 23 * (r % 2)));
            // INT64_MIN has no positive counterpart in 64 bits, so negating it overflows unless
            // the evaluator guards against that.
            row.push_back(ExprCell::longValue(r == 3 ? INT64_MIN : r));
            row.push_back(ExprCell::date(day - r * 400));
            row.push_back(ExprCell::time(r * 4000000));
            // Row 1 holds negative zero; the others hold 1e300, 2e300 and 3e300, and the product
            // of two of these overflows to infinity.
            row.push_back(ExprCell::doubleValue(r == 0 ? -0.0 : 1e300 * r));
            row.push_back(r == 3 ? ExprCell() : ExprCell::textValue("~\"'"));
            m_rows.push_back(std::move(row));
        }
    }

    ExprCell cell(int column) const override { return cellAt(current, column); }
    std::int64_t currentRow() const override { return current; }
    std::int64_t rowCount() const override { return std::int64_t(m_rows.size()); }
    ExprCell cellAt(std::int64_t row, int column) const override
    {
        // Rows count from 1 and columns from 0, hence the row - 1 below.
        if (row < 1 || row > rowCount() || column < 0 || column >= int(m_rows[0].size()))
            __builtin_trap(); // the evaluator must only ask for what the resolver gave and rows in view
        return m_rows[std::size_t(row - 1)][std::size_t(column)];
    }
    bool groupRange(int level, std::int64_t &first, std::int64_t &last) const override
    {
        if (level != 1)
            return false;
        // Level 1 splits the rows into 1 to 2 and 3 to 4: with current at 3 the range is 3 to 4.
        first = current <= 2 ? 1 : 3;
        last = current <= 2 ? 2 : 4;
        return true;
    }

    std::int64_t current = 1;

private:
    std::vector<std::vector<ExprCell>> m_rows;
};

const rt::ExprResolver &resolver()
{
    static const rt::ExprResolver r = rt::makeResolver({
        {"广告编号", ExprType::Text}, {"广告名称", ExprType::Text}, {"金额", ExprType::Decimal},
        {"登记时间", ExprType::DateTime}, {"编号", ExprType::Long}, {"日期", ExprType::Date},
        {"时间", ExprType::Time}, {"比率", ExprType::Double}, {"备注", ExprType::Text},
    });
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char *>(data), size);
    // Shared by all inputs; a successful parse leaves current at 5, so the loop has to start it at
    // 1 again.
    static Rows rows;
    if (const auto e = rt::Expression::parse(source, resolver())) {
        for (rows.current = 1; rows.current <= rows.rowCount(); ++rows.current) {
            const ExprCell c = e->evaluate(rows);
            if (c.type == ExprType::Text && c.size > 0 && c.text == nullptr)
                __builtin_trap();
            (void)e->isTrue(rows);
            (void)e->evaluateValue(rows);
        }
    }
    // The same bytes as a display format and an edit mask.
    if (size <= 256) {
        const rt::DisplayFormat format(source);
        std::string out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 9; ++c)
                (void)format.append(rows.cellAt(r + 1, c), out);
        (void)format.append(ExprCell(), out);
        // Bytes that are not valid UTF-8 become replacement characters here, whereas DisplayFormat
        // above gets them raw.
        const QString text = QString::fromUtf8(source.data(), qsizetype(size));
        const rt::EditMask mask(text);
        (void)mask.parse(text);
        (void)mask.format(rt::Value(rt::Decimal::fromRaw(-12345678)));
        (void)mask.format(rt::Value(QTime(23, 59, 59)));
    }
    return 0;
}
