#pragma once
// Planted: the company texts the board's views use.
