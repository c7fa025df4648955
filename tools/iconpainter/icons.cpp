/*
 * Draws a set of icons with QPainter, one free function per icon, and hands them out by name
 * through iconDrawings(). Every drawing works in a space about 32 units square centred on (16,
 * 16), and most build on shared helpers: stroke() for round-ended pens, face() for a top-lit
 * gradient brush, disc() for a round button face, and larger pieces (plugBody, socketBody, floppy,
 * page, plotFace) that several icons reuse. Within each icon, shapes are drawn back to front, so
 * later shapes cover the ends of earlier ones. Drawings change the pen, brush and sometimes the
 * transform of the painter they are given, and clear() leaves its transform in place, so a caller
 * drawing several icons with one painter must save and restore around each.
 */
#include "icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

// One palette for the whole set: the teal of the window's title bars, a
// blue for information, green for go, red for stop, plus neutrals.
namespace {
const QColor ink(0x2B, 0x36, 0x42);
const QColor teal(0x00, 0x66, 0x66);
const QColor tealLight(0x2F, 0x93, 0x8F);
const QColor blue(0x1E, 0x6F, 0xD9);
const QColor blueDark(0x15, 0x4C, 0x9A);
const QColor green(0x2E, 0x9E, 0x44);
const QColor greenDark(0x1D, 0x6E, 0x2E);
const QColor red(0xD6, 0x45, 0x45);
const QColor redDark(0x9C, 0x2A, 0x2A);
const QColor yellow(0xF6, 0xC3, 0x43);
const QColor yellowDark(0xB7, 0x89, 0x2A);
const QColor metal(0xC9, 0xD1, 0xD9);
const QColor grey(0x5F, 0x6B, 0x76);
const QColor paper(0xFF, 0xFF, 0xFF);

QPen stroke(const QColor &c, qreal width)
{
    // Round caps and joins keep line ends and polygon corners rounded, which matters at these
    // small sizes.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A top-lit fill, lighter at the top, so every shape reads as a button face.
QBrush face(const QColor &c, qreal top = 2, qreal bottom = 30)
{
    // The gradient runs vertically in the painter's current coordinates, from y = top to y =
    // bottom; the defaults 2 to 30 match disc()'s circle (centre 16, radius 14), and shapes drawn
    // under a translation pass their local bounds instead, as plugBody() does with −6 to 6.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    return g;
}

void disc(QPainter &p, const QColor &c, const QColor &rim)
{
    p.setPen(stroke(rim, 1.2));
    p.setBrush(face(c));
    // Spans 2 to 30 on both axes, the full face that the other round icons draw on.
    p.drawEllipse(QPointF(16, 16), 14, 14);
}

void search(QPainter &p)
{
    // The handle goes first so that the lens covers its inner end: the lens rim on the diagonal
    // reaches about 13 + 9/√2 ≈ 19.4, just before the handle starts at 20.
    p.setPen(stroke(ink, 5));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(stroke(teal, 3));
    p.setBrush(QColor(0xD6, 0xEC, 0xFF, 200));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(stroke(paper, 1.6));
    // Angles are in sixteenths of a degree, so this is an arc from 100° sweeping 70°
    // counter-clockwise, a highlight in the lens's upper left.
    p.drawArc(QRectF(7.5, 7.5, 11, 11), 100 * 16, 70 * 16);
}

void monitor(QPainter &p, qreal x, qreal y)
{
    // (x, y) is the screen's top-left corner; the gradient spans y to y + 7, so each monitor is
    // lit relative to its own position, and the stand bar sits just under the 7.5-high screen.
    p.setPen(stroke(ink, 1.2));
    p.setBrush(face(blue, y, y + 7));
    p.drawRoundedRect(QRectF(x, y, 11, 7.5), 1.2, 1.2);
    p.setBrush(ink);
    p.drawRect(QRectF(x + 3.5, y + 8, 4, 1));
}

void networkSet(QPainter &p)
{
    // The wires are drawn before the monitors so that each monitor covers a wire end. The top
    // monitor at x 10.5 is 11 wide, so its centre is 16, where the trunk drops. The bottom
    // monitors at x 1 and 20 have centres 6.5 and 25.5, where the two branches end.
    p.setPen(stroke(grey, 2));
    p.drawLine(QPointF(16, 12), QPointF(16, 16.5));
    p.drawLine(QPointF(6.5, 16.5), QPointF(25.5, 16.5));
    p.drawLine(QPointF(6.5, 16.5), QPointF(6.5, 20));
    p.drawLine(QPointF(25.5, 16.5), QPointF(25.5, 20));
    monitor(p, 10.5, 2);
    monitor(p, 1, 20.5);
    monitor(p, 20, 20.5);
}

void langSwitch(QPainter &p)
{
    disc(p, blue, blueDark);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(paper, 1.6));
    // A narrow ellipse for a meridian and two crossing lines form the globe's grid, drawn in white
    // over the blue disc.
    p.drawEllipse(QPointF(16, 16), 6, 13);
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    QPainterPath north, south;
    north.moveTo(5.5, 9.5);
    north.quadTo(16, 12.5, 26.5, 9.5);
    south.moveTo(5.5, 22.5);
    south.quadTo(16, 19.5, 26.5, 22.5);
    p.drawPath(north);
    p.drawPath(south);
}

void help(QPainter &p)
{
    disc(p, blue, blueDark);
    QPainterPath hook;
    // arcMoveTo only places the start point at 165° on the circle around (16, 11.5) with radius 5.
    // The negative sweep then runs clockwise through 235° to −70°, just right of the bottom, and
    // the quad bends down from there into the stem that ends above the dot.
    hook.arcMoveTo(QRectF(11, 6.5, 10, 10), 165);
    hook.arcTo(QRectF(11, 6.5, 10, 10), 165, -235);
    hook.quadTo(16, 15.5, 16, 19.5);
    p.setPen(stroke(paper, 3.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawEllipse(QPointF(16, 24.5), 2.1, 2.1);
}

void about(QPainter &p)
{
    disc(p, tealLight, teal);
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    // A dot over a rounded bar forms a white "i" on the teal disc.
    p.drawEllipse(QPointF(16, 9), 2.4, 2.4);
    p.drawRoundedRect(QRectF(13.8, 13, 4.4, 12.5), 1.5, 1.5);
}

void clear(QPainter &p)
{
    // This translation and turn are not undone before returning. Everything below is in
    // brush-local coordinates: the handle runs from y −15 to 1 and the bristles from 3 to 15.
    p.translate(17, 15);
    p.rotate(35);
    p.setPen(stroke(QColor(0x6B, 0x44, 0x22), 1));
    p.setBrush(QColor(0x9C, 0x6A, 0x3A));
    p.drawRoundedRect(QRectF(-1.6, -15, 3.2, 16), 1.2, 1.2);
    QPolygonF bristles;
    bristles << QPointF(-5, 3) << QPointF(5, 3) << QPointF(8.5, 15) << QPointF(-8.5, 15);
    p.setPen(stroke(yellowDark, 1.2));
    p.setBrush(face(yellow, 3, 15));
    p.drawPolygon(bristles);
    p.setPen(stroke(yellowDark, 0.9));
    // Each line fans out with the trapezoid: for x = 4.5 it runs from 3.15 at the top to 5.85 at
    // the bottom, following the sides as they widen from 5 to 8.5.
    for (qreal x : {-4.5, -1.5, 1.5, 4.5})
        p.drawLine(QPointF(x * 0.7, 5), QPointF(x * 1.3, 14));
    p.setPen(stroke(redDark, 1));
    p.setBrush(red);
    // The band is drawn last so it covers the joint where the handle (ending at y 1) meets the
    // bristles (starting at y 3).
    p.drawRoundedRect(QRectF(-5.5, 0.5, 11, 3.2), 1, 1);
}

// A plug seen from the side, prongs pointing to +x, centred on (0, 0).
void plugBody(QPainter &p, const QColor &c, const QColor &rim)
{
    // The prongs span x 4.5 to 9.5 and are drawn first, so the body from −5 to 5 covers their
    // inner ends.
    p.setPen(stroke(grey, 1));
    p.setBrush(face(metal, -4, 4));
    p.drawRect(QRectF(4.5, -4.2, 5, 2.4));
    p.drawRect(QRectF(4.5, 1.8, 5, 2.4));
    p.setPen(stroke(rim, 1.2));
    p.setBrush(face(c, -6, 6));
    p.drawRoundedRect(QRectF(-5, -6.5, 10, 13), 2.5, 2.5);
}

void socketBody(QPainter &p, const QColor &c, const QColor &rim)
{
    // This is the same shell as plugBody(). Its two slots on the +x face line up with the plug's
    // prongs (y −3.8 to −2.2 against −4.2 to −1.8), so a plug turned to face it meets them.
    p.setPen(stroke(rim, 1.2));
    p.setBrush(face(c, -6, 6));
    p.drawRoundedRect(QRectF(-5, -6.5, 10, 13), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(3.5, -3.8, 1.5, 1.6));
    p.drawRect(QRectF(3.5, 2.2, 1.5, 1.6));
}

void cable(QPainter &p, const QPainterPath &path)
{
    // The brush is cleared so that open paths are stroked and not filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(ink, 2.6));
    p.drawPath(path);
}

void devConnect(QPainter &p)
{
    QPainterPath lead;
    // The lead starts at (16, 23), the point where the plug body's lower edge lands after the
    // transform below.
    lead.moveTo(16, 23);
    lead.cubicTo(16, 29, 9, 27, 5, 31);
    cable(p, lead);
    p.save();
    // Qt applies these steps to each point in reverse: rotate by −90° so that prongs pointing +x
    // point up, then scale by 1.5, then move. The body's local x −5 to 5 becomes y 23 to 8, and
    // the prongs (4.5 to 9.5) become y 8.75 to 1.25.
    p.translate(16, 15.5);
    p.scale(1.5, 1.5);
    p.rotate(-90);
    plugBody(p, teal, ink);
    p.restore();
}

void connect(QPainter &p)
{
    // The cables are drawn first so the socket and plug cover their inner ends (the left one ends
    // at 8, under the socket's back at 5.5).
    QPainterPath left(QPointF(1, 16));
    left.lineTo(8, 16);
    cable(p, left);
    QPainterPath right(QPointF(24, 16));
    right.lineTo(31, 16);
    cable(p, right);
    p.save();
    // The socket faces +x. The plug, turned 180°, faces it with prong tips reaching 21.5 − 9.5 =
    // 12, past the slots at 14 to 15.5, so the pair is drawn mated. It is drawn second so the
    // prongs lie over the socket.
    p.translate(10.5, 16);
    socketBody(p, green, greenDark);
    p.restore();
    p.save();
    p.translate(21.5, 16);
    p.rotate(180);
    plugBody(p, green, greenDark);
    p.restore();
}

void disconnect(QPainter &p)
{
    QPainterPath left(QPointF(1, 16));
    left.lineTo(4, 16);
    cable(p, left);
    QPainterPath right(QPointF(28, 16));
    right.lineTo(31, 16);
    cable(p, right);
    p.save();
    // Here the slots end at 7 + 5 = 12 and the prong tips stop at 25 − 9.5 = 15.5, leaving a gap
    // that the spark lines below mark above and below.
    p.translate(7, 16);
    socketBody(p, grey, ink);
    p.restore();
    p.save();
    p.translate(25, 16);
    p.rotate(180);
    plugBody(p, grey, ink);
    p.restore();
    // The spark of a pulled plug.
    p.setPen(stroke(red, 1.8));
    p.drawLine(QPointF(14, 5), QPointF(15, 9));
    p.drawLine(QPointF(18, 5), QPointF(17, 9));
    p.drawLine(QPointF(14, 27), QPointF(15, 23));
    p.drawLine(QPointF(18, 27), QPointF(17, 23));
}

void closeWhite(QPainter &p)
{
    // Only white strokes are drawn, with no background, so the cross needs a dark surface behind
    // it.
    p.setPen(stroke(paper, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void playTriangle(QPainter &p, const QRectF &r)
{
    QPolygonF t;
    // The left edge of r becomes the triangle's flat side and the middle of its right edge the
    // tip.
    t << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    p.drawPolygon(t);
}

void startOutput(QPainter &p)
{
    disc(p, green, greenDark);
    p.setPen(stroke(paper, 1.5));
    p.setBrush(paper);
    // The box is shifted right of the disc centre so that the triangle's centroid, (12.5 + 12.5 +
    // 23) / 3 = 16, lands on it; vertically, 9.5 to 22.5 also centres on 16.
    playTriangle(p, QRectF(12.5, 9.5, 10.5, 13));
}

void stopOutput(QPainter &p)
{
    disc(p, red, redDark);
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(10.5, 10.5, 11, 11), 1.8, 1.8);
}

void systemSet(QPainter &p)
{
    QPainterPath gear;
    // The gear is built as one path so the stroke traces only its outer silhouette. Each tooth
    // spans radius 7.5 to 14.5, so its inner part merges into the ring of radius 10.5, and the
    // hole is cut out last.
    gear.addEllipse(QPointF(16, 16), 10.5, 10.5);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-2.8, -14.5, 5.6, 7), 1, 1);
        QTransform t;
        // As with QPainter, the later rotate applies first: each tooth is turned by i × 45° around
        // the origin, then moved to the centre, which gives eight teeth.
        t.translate(16, 16);
        t.rotate(i * 45);
        gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.5, 4.5);
    gear = gear.subtracted(hole);
    p.setPen(stroke(ink, 1.2));
    p.setBrush(face(tealLight));
    p.drawPath(gear);
}

void listSet(QPainter &p)
{
    p.setPen(stroke(ink, 1));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 2.5, 2.5);
    // Each row centres its square bullet on y and runs its line from x 13 to 26, at rows 8, 16 and
    // 24.
    for (qreal y : {8.0, 16.0, 24.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(teal);
        p.drawRoundedRect(QRectF(6, y - 2, 4, 4), 0.8, 0.8);
        p.setPen(stroke(grey, 2.2));
        p.drawLine(QPointF(13, y), QPointF(26, y));
    }
}

void floppy(QPainter &p)
{
    QPainterPath body;
    // The outline cuts the top-right corner from (24, 3) to (29, 8) and rounds the other three
    // with a radius of 2. The label at y 15.5 to 28 is left blank for save() and plotSave() to
    // draw on.
    body.moveTo(5, 3);
    body.lineTo(24, 3);
    body.lineTo(29, 8);
    body.lineTo(29, 27);
    body.quadTo(29, 29, 27, 29);
    body.lineTo(5, 29);
    body.quadTo(3, 29, 3, 27);
    body.lineTo(3, 5);
    body.quadTo(3, 3, 5, 3);
    p.setPen(stroke(blueDark, 1.2));
    p.setBrush(face(blue));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawRect(QRectF(9, 3.6, 13, 8));
    p.setBrush(ink);
    p.drawRect(QRectF(17.5, 5, 2.6, 5.2));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(7, 15.5, 18, 12.5), 1, 1);
}

void save(QPainter &p)
{
    floppy(p);
    // The two lines at y 19.5 and 23 sit inside the floppy's label, which spans x 7 to 25.
    p.setPen(stroke(metal.darker(130), 1.2));
    for (qreal y : {19.5, 23.0})
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

void plotSave(QPainter &p)
{
    floppy(p);
    QPolygonF curve;
    curve << QPointF(9, 26) << QPointF(12, 21.5) << QPointF(15, 23.5) << QPointF(18.5, 18.5)
          << QPointF(20.5, 21) << QPointF(23, 17.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(red, 1.6));
    // The curve stays within the label (x 9 to 23, y 17.5 to 26), drawn in red over the white.
    p.drawPolyline(curve);
}

void pause(QPainter &p)
{
    p.setPen(stroke(blueDark, 1.2));
    // The gradient bounds 5 to 27 match the bars' top and bottom, so both bars shade alike.
    p.setBrush(face(blue, 5, 27));
    p.drawRoundedRect(QRectF(8, 5, 6, 22), 1.6, 1.6);
    p.drawRoundedRect(QRectF(18, 5, 6, 22), 1.6, 1.6);
}

void start(QPainter &p)
{
    p.setPen(stroke(greenDark, 1.6));
    p.setBrush(face(green, 4, 28));
    playTriangle(p, QRectF(8, 4.5, 18.5, 23));
}

void vernier(QPainter &p)
{
    // Beam with its scale, a fixed jaw on the left and a sliding one.
    p.setPen(stroke(ink, 1));
    p.setBrush(face(metal, 5, 11));
    p.drawRect(QRectF(2, 5, 28, 6));
    p.setPen(stroke(ink, 0.8));
    // There are nine ticks from x 11 in steps of 2.2, alternately long (to 8.5) and short (to 7).
    // The slider box drawn later at x 13 to 25 covers the middle six, leaving only those at 11,
    // 26.4 and 28.6 visible.
    for (int i = 0; i < 9; ++i) {
        const qreal x = 11 + i * 2.2;
        p.drawLine(QPointF(x, 5), QPointF(x, i % 2 ? 7 : 8.5));
    }
    QPolygonF fixedJaw;
    fixedJaw << QPointF(2, 11) << QPointF(8, 11) << QPointF(8, 28) << QPointF(5, 25) << QPointF(2, 17);
    p.setPen(stroke(ink, 1));
    p.setBrush(face(metal, 11, 28));
    p.drawPolygon(fixedJaw);
    QPolygonF slideJaw;
    slideJaw << QPointF(14, 11) << QPointF(20, 11) << QPointF(20, 17) << QPointF(17, 25) << QPointF(14, 28);
    p.setBrush(face(tealLight, 3, 28));
    p.drawPolygon(slideJaw);
    // The box reuses the jaw's teal brush, whose gradient, set from 3 to 28, spans both the box
    // and the jaw.
    p.drawRoundedRect(QRectF(13, 3, 12, 9.5), 1.5, 1.5);
    p.setPen(stroke(paper, 1));
    p.drawLine(QPointF(15.5, 6), QPointF(22.5, 6));
}

void folderOpen(QPainter &p)
{
    QPainterPath back;
    // Drawn back to front: the darker back with its tab, a white sheet, then the slanted front
    // that covers the sheet's lower part.
    back.moveTo(3, 7);
    back.lineTo(11.5, 7);
    back.lineTo(14, 9.5);
    back.lineTo(26, 9.5);
    back.lineTo(26, 25);
    back.lineTo(3, 25);
    back.closeSubpath();
    p.setPen(stroke(yellowDark, 1.2));
    p.setBrush(yellow.darker(115));
    p.drawPath(back);
    p.setPen(stroke(grey, 0.8));
    p.setBrush(paper);
    p.drawRect(QRectF(6, 11, 17, 8));
    QPolygonF front;
    front << QPointF(7.5, 14) << QPointF(30.5, 14) << QPointF(26, 26) << QPointF(3, 26);
    p.setPen(stroke(yellowDark, 1.2));
    p.setBrush(face(yellow, 14, 26));
    p.drawPolygon(front);
}

void page(QPainter &p, const QRectF &r, qreal fold)
{
    QPainterPath sheet;
    // The outline skips the top-right corner by fold units on each side; for import()'s r = (12,
    // 3, 17, 26) with fold 5, the cut runs from (24, 3) to (29, 8). The triangle drawn next fills
    // that cut with metal to show the folded flap.
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(stroke(grey, 1.1));
    p.setBrush(paper);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(metal);
    p.drawPath(corner);
}

void import(QPainter &p)
{
    page(p, QRectF(12, 3, 17, 26), 5);
    p.setPen(stroke(metal.darker(130), 1.2));
    for (qreal y : {11.0, 21.0, 25.0})
        p.drawLine(QPointF(16, y), QPointF(25, y));
    p.setPen(stroke(green, 3.2));
    // The arrow's shaft runs from 2.5 to 14 and its head from 13 to 20.5, both drawn after the
    // page, so the arrow crosses the page's left edge at 12.
    p.drawLine(QPointF(2.5, 16), QPointF(14, 16));
    p.setPen(stroke(green, 1.2));
    p.setBrush(green);
    QPolygonF head;
    head << QPointF(13, 10.5) << QPointF(20.5, 16) << QPointF(13, 21.5);
    p.drawPolygon(head);
}

void pdfPrint(QPainter &p)
{
    // The sheet (y 2 to 15) is drawn first, so the printer body from y 11 covers its lower end,
    // and the output sheet drawn last hangs over the body's bottom edge.
    page(p, QRectF(8, 2, 16, 13), 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(10.5, 5, 9.5, 4));
    p.setPen(stroke(ink, 1.2));
    p.setBrush(face(grey, 11, 25));
    p.drawRoundedRect(QRectF(2, 11, 28, 13), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7C, 0xE0, 0x8A));
    p.drawEllipse(QPointF(25.5, 15), 1.4, 1.4);
    p.setPen(stroke(grey, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(7.5, 20, 17, 10));
    p.setPen(stroke(red, 1.4));
    p.drawLine(QPointF(10, 23.5), QPointF(22, 23.5));
    p.setPen(stroke(metal.darker(130), 1.2));
    p.drawLine(QPointF(10, 27), QPointF(19, 27));
}
// Axes on a plot face with the run's curve and a shaded span across it.
void plotFace(QPainter &p)
{
    // Only the dark face and the L of the axes, meeting at (6, 25), are drawn here; runAnalysis()
    // draws its span and curve over them.
    p.setPen(stroke(ink, 1.2));
    p.setBrush(face(QColor(0x00, 0x41, 0x00), 3, 29));
    p.drawRoundedRect(QRectF(2, 3, 28, 26), 2.5, 2.5);
    p.setPen(stroke(paper, 1.2));
    p.drawLine(QPointF(6, 7), QPointF(6, 25));
    p.drawLine(QPointF(6, 25), QPointF(27, 25));
}

void runAnalysis(QPainter &p)
{
    plotFace(p);
    p.setPen(Qt::NoPen);
    // The translucent span goes under the curve; it covers x 13 to 20 across the axis height of 7
    // to 25.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(13, 7, 7, 18));
    QPolygonF curve;
    curve << QPointF(7, 21) << QPointF(11, 17) << QPointF(15, 18) << QPointF(19, 12) << QPointF(23, 13)
          << QPointF(26.5, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(yellow, 1.8));
    p.drawPolyline(curve);
}

void compareRuns(QPainter &p)
{
    // Both curves share one page and one pair of axes; the red one runs below the blue at every x,
    // so the two stay apart.
    page(p, QRectF(3, 3, 26, 26), 5);
    p.setPen(stroke(grey, 1.1));
    p.drawLine(QPointF(7, 8), QPointF(7, 25));
    p.drawLine(QPointF(7, 25), QPointF(26, 25));
    QPolygonF first, second;
    first << QPointF(8, 21) << QPointF(12, 15) << QPointF(17, 17) << QPointF(21, 11) << QPointF(25.5, 10);
    second << QPointF(8, 23) << QPointF(12, 20) << QPointF(17, 21.5) << QPointF(21, 17) << QPointF(25.5, 15.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(blue, 1.8));
    p.drawPolyline(first);
    p.setPen(stroke(red, 1.8));
    p.drawPolyline(second);
}
} // namespace

const QVector<IconDrawing> &iconDrawings()
{
    // The table is built once, on the first call, and returned by reference; its order is the
    // order callers see, and each name maps to its drawing function, with 24 entries in all.
    static const QVector<IconDrawing> all = {
        {"search", search},         {"networkSet", networkSet}, {"langSwitch", langSwitch},
        {"help", help},             {"about", about},           {"clear", clear},
        {"devConnect", devConnect}, {"close_white", closeWhite}, {"connect", connect},
        {"disconnect", disconnect}, {"startOutput", startOutput}, {"stopOutput", stopOutput},
        {"systemSet", systemSet},   {"listSet", listSet},       {"plotSave", plotSave},
        {"pause", pause},           {"start", start},           {"vernier", vernier},
        {"folderOpen", folderOpen}, {"import", import},         {"save", save},
        {"pdfPrint", pdfPrint},     {"runAnalysis", runAnalysis}, {"compareRuns", compareRuns},
    };
    return all;
}
