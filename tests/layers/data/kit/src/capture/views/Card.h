#pragma once
class QTimeEdit;
class DateTimeBox; // the kit's box
