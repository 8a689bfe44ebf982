// The packed archive reader comes here.
