// A core file names a tone and leaves its colour to the views: a colour of its own is caught here too.
QColor overdue()
{
    return QColor(0xB9, 0x1C, 0x1C);
}
