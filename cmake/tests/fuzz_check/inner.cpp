int Inner() { return 1; }
