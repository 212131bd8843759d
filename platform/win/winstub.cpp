// System services of the layer; filled in as the programs need them.
