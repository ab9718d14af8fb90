// GameTextScore: score glyphs in their vertex colour tinted gold, times the item's opacity.
texture Texture;
float Opacity = 1.0;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
static const float3 Gold = float3(1.0, 0.86, 0.4);
float4 PS(float4 c : COLOR0) : COLOR0 { return float4(c.rgb * Gold, c.a * Opacity); }
float4 PSTextured(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  float4 t = tex2D(TextureSampler, uv) * c;
  return float4(t.rgb * Gold, t.a * Opacity);
}
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSTextured(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
