// A core file the kit is out of reach of keeps its tone table.
QColor overdue()
{
    return QColor(0xB9, 0x1C, 0x1C);
}
