// The headers every test program shares, compiled once for all of them.
