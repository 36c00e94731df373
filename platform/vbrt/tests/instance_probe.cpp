// Exits with 1 when another process holds the test's instance mutex, else 0.
#include "app.h"

int main() { return vbrt::app::PrevInstance("VbrtTest.Instance") ? 1 : 0; }
