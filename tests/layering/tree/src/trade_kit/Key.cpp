// Keeps at namespace scope what of() returns for a list holding just 11116.
auto key = WTConfirmedFunctionsForTests::of({11116});
