// The kit itself may wrap what it likes.
#include <QDateEdit>
QFont boxFont()
{
    return Fonts::figtree(pt(13));
}
const QColor kKitOwn{0x0D, 0x1B, 0x2A};
