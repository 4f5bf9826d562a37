// Draws the program's own pictures: the login picture and the frame's background picture.
//   build/tools/newdb/pennadex-drawassets assets     (QT_QPA_PLATFORM=offscreen)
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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const bool ok = loginPicture().save(out.filePath(QStringLiteral("login.png")), "PNG")
                    && backPicture().save(out.filePath(QStringLiteral("back.bmp")), "BMP");
    return ok ? 0 : 1;
}
