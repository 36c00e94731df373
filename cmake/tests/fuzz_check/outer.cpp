int Inner();
int Outer() { return Inner() + 1; }
