// libgame.so is made of the modules' archives; a library needs one source of its own.
