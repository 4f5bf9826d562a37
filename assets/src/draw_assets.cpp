// Draws the program's own pictures: the login picture, the frame's background picture and the two
// window icons (the application's own and the data icon of the date picker), each icon at the sizes
// title bars and task lists ask for.
//   cmake --build build --target pennadex-drawassets
//   QT_QPA_PLATFORM=offscreen build/tools/newdb/pennadex-drawassets assets
// The login picture is 431 × 292 pixels, the size the login window shows it at; the edits of the login
// window sit beside its two labels.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QFont font(int pixels, int weight = QFont::Normal)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A key lying at an angle: a ring, a shaft and two teeth.
void drawKey(QPainter &p, QPointF at, qreal angle, QColor colour)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(colour);
    QPainterPath key;
    key.addEllipse(QPointF(0, 0), 14, 14);
    key.addRect(QRectF(12, -3.5, 46, 7));
    key.addRect(QRectF(44, 3, 5, 9));
    key.addRect(QRectF(52, 3, 5, 6));
    QPainterPath hole;
    hole.addEllipse(QPointF(-2, 0), 5.5, 5.5);
    p.drawPath(key.simplified().subtracted(hole));
    p.restore();
}

QImage loginPicture()
{
    QImage img(431, 292, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 292);
    sky.setColorAt(0, QColor(236, 244, 252));
    sky.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), sky);

    // Heading band with the product title.
    QLinearGradient band(0, 0, 431, 0);
    band.setColorAt(0, QColor(28, 78, 140));
    band.setColorAt(1, QColor(64, 132, 196));
    p.fillRect(QRect(0, 0, 431, 84), band);
    p.setPen(Qt::white);
    p.setFont(font(30, QFont::Bold));
    p.drawText(QRect(112, 10, 310, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pennadex"));
    p.setFont(font(15));
    p.drawText(QRect(114, 48, 310, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("广告业务管理系统"));

    drawKey(p, QPointF(40, 36), 28, QColor(242, 196, 64));
    drawKey(p, QPointF(30, 58), -12, QColor(210, 214, 222));

    // Dotted rule under the heading.
    p.setPen(QPen(QColor(64, 132, 196), 2, Qt::DotLine));
    p.drawLine(QPointF(24, 118), QPointF(407, 118));

    // The labels beside the two edits of the login window.
    p.setPen(QColor(40, 52, 70));
    p.setFont(font(14));
    p.drawText(QRect(88, 157, 74, 23), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("登陆账号"));
    p.drawText(QRect(88, 193, 74, 23), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("登陆密码"));

    p.setPen(QPen(QColor(200, 212, 226), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage backPicture()
{
    QImage img(480, 300, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 480, 300);
    g.setColorAt(0, QColor(214, 230, 246));
    g.setColorAt(0.6, QColor(236, 242, 250));
    g.setColorAt(1, QColor(250, 250, 252));
    p.fillRect(img.rect(), g);
    // Soft rings, as light falls on a desk.
    for (int i = 0; i < 6; ++i) {
        QRadialGradient r(QPointF(60 + i * 80, 240 - (i % 3) * 70), 90);
        r.setColorAt(0, QColor(255, 255, 255, 90));
        r.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(r);
        p.drawEllipse(QPointF(60 + i * 80, 240 - (i % 3) * 70), 90, 90);
    }
    p.setPen(QColor(160, 182, 208));
    p.setFont(font(40, QFont::Bold));
    p.drawText(QRect(0, 110, 480, 60), Qt::AlignCenter, QStringLiteral("Pennadex"));
    return img;
}

// An icon of `size` pixels, drawn by `draw` on a 64 × 64 grid.
template <class Draw>
QImage icon(int size, Draw draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    draw(p);
    return img;
}

// The application's icon: a ledger page on a blue tile, with a gold coin for the money it keeps.
void appIcon(QPainter &p)
{

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(64, 132, 196));
    tile.setColorAt(1, QColor(28, 78, 140));
    p.setPen(QPen(QColor(20, 58, 108), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 11, 11);

    // The page, its corner folded, with the lines of the ledger.
    QPainterPath page;
    page.moveTo(14, 9);
    page.lineTo(40, 9);
    page.lineTo(50, 19);
    page.lineTo(50, 55);
    page.lineTo(14, 55);
    page.closeSubpath();
    p.setPen(QPen(QColor(180, 196, 214), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(214, 226, 240));
    p.drawPolygon(QPolygonF({QPointF(40, 9), QPointF(40, 19), QPointF(50, 19)}));
    p.setPen(QPen(QColor(64, 132, 196), 2.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(19, 24 + i * 7), QPointF(i < 3 ? 45 : 32, 24 + i * 7));

    // The coin over the page's lower right corner.
    QRadialGradient gold(QPointF(44, 43), 14);
    gold.setColorAt(0, QColor(255, 226, 120));
    gold.setColorAt(1, QColor(226, 168, 36));
    p.setPen(QPen(QColor(156, 108, 12), 1.6));
    p.setBrush(gold);
    p.drawEllipse(QPointF(47, 46), 12, 12);
    p.setPen(QPen(QColor(156, 108, 12), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(42, 39), QPointF(47, 45), QPointF(52, 39)}));
    p.drawLine(QPointF(47, 45), QPointF(47, 53));
    p.drawLine(QPointF(43, 46), QPointF(51, 46));
    p.drawLine(QPointF(43, 50), QPointF(51, 50));
}

// The data icon: a small table, a header row over ruled cells.
void dataIcon(QPainter &p)
{

    const QRectF sheet(5, 8, 54, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(sheet.translated(2, 2), 4, 4);
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 4, 4);
    QLinearGradient head(0, 8, 0, 20);
    head.setColorAt(0, QColor(236, 92, 64));
    head.setColorAt(1, QColor(196, 52, 36));
    p.setBrush(head);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(5, 8, 54, 13), 4, 4);
    QPainterPath square;
    square.addRect(QRectF(5, 15, 54, 6));
    p.drawPath(rounded.united(square));
    p.setPen(QPen(QColor(150, 164, 182), 1.6));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(5 + i * 18, 21), QPointF(5 + i * 18, 56));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(5, 21 + i * 11.7), QPointF(59, 21 + i * 11.7));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(96, 110, 130), 1.6));
    p.drawRoundedRect(sheet, 4, 4);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = loginPicture().save(out.filePath(QStringLiteral("login.png")), "PNG")
              && backPicture().save(out.filePath(QStringLiteral("back.bmp")), "BMP");
    for (int size : {16, 24, 32, 48, 256}) {
        ok = ok && icon(size, appIcon).save(out.filePath(QStringLiteral("appicon-%1.png").arg(size)), "PNG")
             && icon(size, dataIcon).save(out.filePath(QStringLiteral("dataicon-%1.png").arg(size)), "PNG");
    }
    return ok ? 0 : 1;
}
