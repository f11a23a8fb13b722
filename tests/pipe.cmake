mkb_add_test(test_pipethread SOURCES test_pipethread.cpp LIBS mkb_pipe)
