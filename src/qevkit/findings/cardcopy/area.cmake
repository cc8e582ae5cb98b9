vantorel_area(DEPS findings/copy foundation/discovery review/lexicon review/plain review/records)
