// The fake LibFT4222 DLL has no code of its own: fake_libft4222_forwards.def forwards its calls.
